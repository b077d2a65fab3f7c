# The teacher's guide: made after the program from the texts in docs/guide/
# by running the headless driver, so its numbers and pictures are this
# build's own. Installed beside the README.
file(GLOB_RECURSE GUIDE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/guide/*.txt)
set(GUIDE_OUT ${CMAKE_BINARY_DIR}/guide)
add_custom_command(
  OUTPUT ${GUIDE_OUT}/zh.html ${GUIDE_OUT}/en.html ${GUIDE_OUT}/checks.json
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${GUIDE_OUT}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_guide.py
          $<TARGET_FILE:quillmere> ${CMAKE_SOURCE_DIR}/docs/guide ${GUIDE_OUT}
  DEPENDS quillmere ${CMAKE_SOURCE_DIR}/tools/make_guide.py ${GUIDE_SOURCES}
          ${CMAKE_SOURCE_DIR}/docs/guide/guide.css
  COMMENT "Making the teacher's guide from the program's runs")
add_custom_target(guide ALL DEPENDS ${GUIDE_OUT}/zh.html ${GUIDE_OUT}/en.html)

# --help says where it is.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/command_help.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS QUILLMERE_GUIDE_DIR="${CMAKE_INSTALL_FULL_DOCDIR}/guide")
install(DIRECTORY ${GUIDE_OUT}/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/guide
        PATTERN checks.json EXCLUDE)

if(QUILLMERE_TESTS)
  foreach(check pictures numbers links)
    add_test(NAME guide.${check}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/guide/check_guide.py
                     $<TARGET_FILE:quillmere> ${GUIDE_OUT} ${check})
  endforeach()
  add_test(NAME guide.tool
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/guide/test_make_guide.py)
endif()
