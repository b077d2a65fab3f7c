# What `cmake --install` puts where, and the Debian package CPack makes of
# it. The version and the application id come from the top CMakeLists.txt.
include(GNUInstallDirs)

set(QUILLMERE_HOMEPAGE "https://quillmere.org/")
set(QUILLMERE_BUGS_URL "${QUILLMERE_HOMEPAGE}bugs/")
# The help link: the teacher's guide (build/<preset>/guide/) as published there.
set(QUILLMERE_HELP_URL "${QUILLMERE_HOMEPAGE}guide/")
set(QUILLMERE_SCREENSHOT_URL "${QUILLMERE_HOMEPAGE}screenshots/${PROJECT_VERSION}")
set(QUILLMERE_MAINTAINER "Quillmere developers <developers@quillmere.org>")
# Every size a desktop asks for; N@2 is the N icon of screens that draw two
# pixels to one (2N pixels).
set(QUILLMERE_ICON_SIZES 16 20 22 24 32 40 48 64 80 96 128 256 20@2 40@2 80@2 96@2)

set(PKG_OUT ${CMAKE_BINARY_DIR}/packaging)
set(PKG_SRC ${CMAKE_SOURCE_DIR}/packaging)

# The release history is one file: the Debian changelog and the metainfo's
# releases are made from it, and its newest release dates the manual page.
file(MAKE_DIRECTORY ${PKG_OUT})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PKG_SRC}/releases.txt
                                                               ${CMAKE_SOURCE_DIR}/tools/make_release_notes.py)
execute_process(
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_release_notes.py
          ${PKG_SRC}/releases.txt ${PROJECT_VERSION} ${QUILLMERE_MAINTAINER}
          ${PKG_OUT}/changelog ${PKG_OUT}/releases.xml
  OUTPUT_VARIABLE QUILLMERE_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(READ ${PKG_OUT}/releases.xml QUILLMERE_RELEASES_XML)

configure_file(${PKG_SRC}/app.desktop.in ${PKG_OUT}/${QUILLMERE_APP_ID}.desktop @ONLY)
configure_file(${PKG_SRC}/metainfo.xml.in ${PKG_OUT}/${QUILLMERE_APP_ID}.metainfo.xml @ONLY)
configure_file(${PKG_SRC}/quillmere.1.in ${PKG_OUT}/quillmere.1 @ONLY)

# Compressed as Debian keeps them, reproducibly (no name or time inside).
find_program(GZIP gzip REQUIRED)
foreach(doc quillmere.1 changelog)
  add_custom_command(
    OUTPUT ${PKG_OUT}/${doc}.gz
    COMMAND ${GZIP} -9nc ${PKG_OUT}/${doc} > ${PKG_OUT}/${doc}.gz
    DEPENDS ${PKG_OUT}/${doc}
    COMMENT "Compressing ${doc}")
endforeach()

# The icons, drawn in data/ and turned into every size by the generator.
set(ICON_OUTPUTS)
foreach(size ${QUILLMERE_ICON_SIZES})
  string(REGEX REPLACE "^([0-9]+)" "\\1x\\1" folder ${size})  # 20@2 -> 20x20@2
  list(APPEND ICON_OUTPUTS ${PKG_OUT}/icons/hicolor/${folder}/apps/${QUILLMERE_APP_ID}.png)
endforeach()
add_custom_command(
  OUTPUT ${ICON_OUTPUTS}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_icons.py
          ${CMAKE_SOURCE_DIR}/data/app_icon.txt ${QUILLMERE_APP_ID} ${PKG_OUT}/icons
          ${QUILLMERE_ICON_SIZES}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_icons.py ${CMAKE_SOURCE_DIR}/data/app_icon.txt
  COMMENT "Drawing the icons")
# The same drawing on the window itself.
if(TARGET qm_sdl)
  set(WINDOW_ICON_CPP ${CMAKE_BINARY_DIR}/generated/window_icon.cpp)
  add_custom_command(
    OUTPUT ${WINDOW_ICON_CPP}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_icons.py --window-icon
            ${CMAKE_SOURCE_DIR}/data/app_icon.txt 64 ${WINDOW_ICON_CPP}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_icons.py ${CMAKE_SOURCE_DIR}/data/app_icon.txt
    COMMENT "Drawing the window's icon")
  target_sources(qm_sdl PRIVATE ${WINDOW_ICON_CPP})
endif()
add_custom_target(desktop_files ALL DEPENDS ${ICON_OUTPUTS} ${PKG_OUT}/quillmere.1.gz
                                            ${PKG_OUT}/changelog.gz)

# The metainfo's screenshots, made by the headless driver; scripts/build-web
# publishes them with the page at QUILLMERE_SCREENSHOT_URL.
find_program(IMAGEMAGICK_CONVERT convert)
if(IMAGEMAGICK_CONVERT)
  set(SCREENSHOTS menu pendulum orbits)
  list(TRANSFORM SCREENSHOTS PREPEND ${CMAKE_BINARY_DIR}/screenshots/)
  list(TRANSFORM SCREENSHOTS APPEND .png)
  add_custom_command(
    OUTPUT ${SCREENSHOTS}
    COMMAND ${CMAKE_SOURCE_DIR}/tools/make_screenshots.sh $<TARGET_FILE:quillmere>
            ${CMAKE_BINARY_DIR}/screenshots
    DEPENDS quillmere ${CMAKE_SOURCE_DIR}/tools/make_screenshots.sh
    COMMENT "Making the screenshots")
  add_custom_target(screenshots ALL DEPENDS ${SCREENSHOTS})
endif()

install(TARGETS quillmere RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PKG_OUT}/${QUILLMERE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PKG_OUT}/${QUILLMERE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PKG_OUT}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PKG_OUT}/quillmere.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md LICENSE ${PKG_SRC}/copyright ${PKG_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The teacher's guide (installed with the doc folder) registered with doc-base,
# so documentation browsers list it.
install(FILES ${PKG_SRC}/doc-base.guide DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base
        RENAME quillmere-guide)

# --- the Debian package: scripts/package ---------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUILLMERE_MAINTAINER})
set(CPACK_PACKAGE_VENDOR "Quillmere developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "physics course for senior secondary school, in Chinese")
# CPack puts the summary above this.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quillmere teaches mechanics, oscillations and waves in 22 lessons, from
uniformly accelerated motion, throws and the pendulum to satellite orbits,
collisions, beats and standing waves. Each lesson states its problem in
Chinese with its reference data, asks for a few numbers, then draws the
apparatus, animates the motion, plots the graphs and prints the results on a
640x200 screen, shown in a window.

It also runs without a window, on virtual time, writing pictures or text of
any screen of a lesson.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # quillmere_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUILLMERE_HOMEPAGE})
# The dependencies are the libraries the program is linked with, as
# dpkg-shlibdeps finds them, never a typed list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

if(QUILLMERE_TESTS)
  enable_testing()
  add_test(NAME install.desktop_integration
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/check_install.sh ${CMAKE_BINARY_DIR})
endif()
