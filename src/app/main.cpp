/*
 * Hands the process's arguments to RunMain and returns its status.
 */
#include "app/driver.h"

int main(int argc, char** argv) { return qm::RunMain(argc, argv); }
