# `cmake --install`: both bundles whole under lib/vesk/, the programs in bin/ (the two bundle
# executables as relative links into their bundles, so that each still finds its bundle from
# /proc/self/exe), the fonts' licences under share/doc/vesk/, and XScreenSaver's description.
set(VESK_INSTALL_BUNDLES lib/vesk)
set(VESK_INSTALL_DOC share/doc/vesk)
set(saver_contents ${VESK_INSTALL_BUNDLES}/vesk.saver/Contents)
set(installer_contents ${VESK_INSTALL_BUNDLES}/vesk-installer.app/Contents)

set(font_licences ${font_outputs})
list(FILTER font_licences INCLUDE REGEX "-LICENSE\\.txt$")

# The saver bundle, once on its own and once inside the installer's resources; install(TARGETS)
# so that a stripped install strips both executables.
foreach(contents ${saver_contents} ${installer_contents}/Resources/vesk.saver/Contents)
  install(TARGETS vesk-saver RUNTIME DESTINATION ${contents}/Linux)
  install(FILES ${VESK_SAVER_BUNDLE}/Contents/Info.plist DESTINATION ${contents})
  if(font_outputs)
    install(FILES ${font_outputs} DESTINATION ${contents}/Resources/Fonts)
  endif()
endforeach()
install(TARGETS vesk-installer RUNTIME DESTINATION ${installer_contents}/Linux)
install(FILES ${VESK_INSTALLER_BUNDLE}/Contents/Info.plist DESTINATION ${installer_contents})
install(TARGETS vesk RUNTIME DESTINATION bin)

# The links are made in the build tree and installed as links.
set(link_folder ${PROJECT_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${link_folder})
file(CREATE_LINK ../${saver_contents}/Linux/vesk-saver ${link_folder}/vesk-saver SYMBOLIC)
file(CREATE_LINK ../${installer_contents}/Linux/vesk-installer ${link_folder}/vesk-installer SYMBOLIC)
install(FILES ${link_folder}/vesk-saver ${link_folder}/vesk-installer DESTINATION bin)

if(font_licences)
  install(FILES ${font_licences} DESTINATION ${VESK_INSTALL_DOC}/fonts)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vesk-saver.xml DESTINATION share/xscreensaver/config)


# Man pages are installed compressed, as Debian has them.
find_program(GZIP gzip REQUIRED)
set(compressed_folder ${PROJECT_BINARY_DIR}/compressed)
set(compressed_outputs)
function(vesk_compressed source name)
  add_custom_command(OUTPUT ${compressed_folder}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed_folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${compressed_folder}/${name}
    COMMAND ${GZIP} -9nf ${compressed_folder}/${name}
    DEPENDS ${source}
    VERBATIM)
  set(compressed_outputs ${compressed_outputs} ${compressed_folder}/${name}.gz PARENT_SCOPE)
endfunction()
set(man_pages)
foreach(program vesk vesk-saver vesk-installer)
  vesk_compressed(${PROJECT_SOURCE_DIR}/packaging/man/${program}.1 ${program}.1)
  list(APPEND man_pages ${compressed_folder}/${program}.1.gz)
endforeach()
add_custom_target(vesk_compressed_files ALL DEPENDS ${compressed_outputs})
install(FILES ${man_pages} DESTINATION share/man/man1)
