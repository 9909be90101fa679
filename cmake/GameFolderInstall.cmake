# `cmake --install BUILD --prefix GAME_FOLDER` lays out what a player puts
# into the game's folder: the launcher beside launch_res/ with its themes,
# and the read-me, licence and notices that go with it. The release archives
# hold exactly this.
if(WIN32)
  set(game_folder_platform windows)
  # Opened with Notepad: Windows' line ends, and names that say what they are.
  set(text_newlines CRLF)
  set(license_name LICENSE.txt)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(LAUNCHER_WINDOWS_ARCH 64-bit)
  else()
    set(LAUNCHER_WINDOWS_ARCH 32-bit)
  endif()
else()
  set(game_folder_platform linux)
  set(text_newlines UNIX)
  set(license_name LICENSE)
endif()

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS launcher RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/assets/dvremar1.mp3 ${PROJECT_SOURCE_DIR}/assets/dvremar2.mp3
        DESTINATION launch_res)

# The version and the copyright line come from the project, once.
set(game_folder_texts ${PROJECT_BINARY_DIR}/game_folder)
configure_file(${PROJECT_SOURCE_DIR}/packaging/README-${game_folder_platform}.txt.in
               ${game_folder_texts}/README.txt @ONLY NEWLINE_STYLE ${text_newlines})
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${game_folder_texts}/${license_name}
               @ONLY NEWLINE_STYLE ${text_newlines})
configure_file(${PROJECT_SOURCE_DIR}/packaging/NOTICES-${game_folder_platform}.txt
               ${game_folder_texts}/NOTICES.txt @ONLY NEWLINE_STYLE ${text_newlines})
install(FILES ${game_folder_texts}/README.txt ${game_folder_texts}/${license_name}
              ${game_folder_texts}/NOTICES.txt
        DESTINATION .)
