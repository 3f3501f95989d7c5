# The program, its icon and its entry in the desktop's menu.
install(TARGETS belvora DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/web/public/favicon.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME belvora.svg)

# The entry names the program by its full path, which only the installation knows.
install(CODE "
  cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE prefix)
  configure_file([[${CMAKE_CURRENT_LIST_DIR}/belvora.desktop.in]]
                 [[${PROJECT_BINARY_DIR}/belvora.desktop]] @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/belvora.desktop DESTINATION share/applications)
