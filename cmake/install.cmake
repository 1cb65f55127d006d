# Installing: the executable on the PATH, its help file in the data folder
# (FLOXAR_DATA_DIR, where the program looks for it), and the desktop's entry,
# icons, metainfo and a man page.
set(FLOXAR_APP_ID io.github.floxar.Floxar)

# The program is installed stripped, as `cmake --install --strip` would; a
# packager who keeps debug symbols apart turns FLOXAR_INSTALL_STRIP off.
option(FLOXAR_INSTALL_STRIP "Strip the installed program" ON)
if(FLOXAR_INSTALL_STRIP)
  install(CODE "set(CMAKE_INSTALL_DO_STRIP 1)")
endif()
install(TARGETS floxar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/src/res/devizov.hlp DESTINATION ${FLOXAR_DATA_DIR})

install(FILES ${CMAKE_SOURCE_DIR}/dist/${FLOXAR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${FLOXAR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/dist/floxar.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/NEWS ${CMAKE_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The icon's 32 x 32 art, drawn at each size the icon theme asks for.
set(FLOXAR_ICONS)
foreach(size 16 32 48 64 128 256)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}/${FLOXAR_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
    COMMAND floxar-icon_png ${size} ${png}
    DEPENDS floxar-icon_png
    VERBATIM)
  list(APPEND FLOXAR_ICONS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(floxar_icons ALL DEPENDS ${FLOXAR_ICONS})
