# Sourced by the course benchmarks.
# course_keys FILE: writes the whole course as one key script: {wait 31} lets
# the title run out, as a pupil who does not press a key would, then all 22
# lessons from the menu with their default entries (bench/lesson_keys.txt),
# then Esc.
course_keys() {
  {
    printf '{wait 31}'
    sed -n 's/^[A-V]: *//p' "$(dirname "${BASH_SOURCE[0]}")/lesson_keys.txt" | tr -d '\n'
    printf '{Esc}'
  } >"$1"
}
