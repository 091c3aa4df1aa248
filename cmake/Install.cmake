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
# The catalogues: in each bundle (a bundle copied into a home folder still finds them) and in
# share/locale for vesk.
foreach(language ${VESK_LANGUAGES})
  foreach(folder ${saver_contents}/Resources ${installer_contents}/Resources/vesk.saver/Contents/Resources
      ${installer_contents}/Resources share)
    install(FILES ${VESK_LOCALE_DIR}/${language}/LC_MESSAGES/vesk.mo DESTINATION ${folder}/locale/${language}/LC_MESSAGES)
  endforeach()
endforeach()
install(TARGETS vesk-installer RUNTIME DESTINATION ${installer_contents}/Linux)
install(FILES ${VESK_INSTALLER_BUNDLE}/Contents/Info.plist DESTINATION ${installer_contents})
install(TARGETS vesk vesk-idle RUNTIME DESTINATION bin)
# The installer's copy of the saver bundle carries vesk-idle beside the saver, for a home install.
install(TARGETS vesk-idle RUNTIME DESTINATION ${installer_contents}/Resources/vesk.saver/Contents/Linux)
# The entry that `vesk-idle --install` writes into a user's autostart folder.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vesk-idle.desktop DESTINATION share/vesk)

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

# Man pages, the changelog and the README (which the programs' texts point at) are installed
# compressed, as Debian has them.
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
foreach(program vesk vesk-saver vesk-installer vesk-idle)
  vesk_compressed(${PROJECT_SOURCE_DIR}/packaging/man/${program}.1 ${program}.1)
  list(APPEND man_pages ${compressed_folder}/${program}.1.gz)
endforeach()
vesk_compressed(${PROJECT_SOURCE_DIR}/packaging/changelog changelog)
vesk_compressed(${PROJECT_SOURCE_DIR}/README.md README.md)
add_custom_target(vesk_compressed_files ALL DEPENDS ${compressed_outputs})
install(FILES ${man_pages} DESTINATION share/man/man1)
install(FILES ${compressed_folder}/changelog.gz ${compressed_folder}/README.md.gz DESTINATION ${VESK_INSTALL_DOC})

# The copyright file names every font the saver brings, with its licence.
set(copyright_text "vesk\n\nCopyright: vesk <${VESK_SUPPORT_EMAIL}>, all rights reserved.\n\nThe saver brings these fonts (in /usr/${saver_contents}/Resources/Fonts/), each under\nthe licence its file in /usr/${VESK_INSTALL_DOC}/fonts/ holds in full:\n")
foreach(licence ${font_licences})
  get_filename_component(licence_name ${licence} NAME)
  string(REGEX REPLACE "-LICENSE\\.txt$" "" family ${licence_name})
  file(READ ${fontsource_dir}/${family}/package.json font_package)
  string(JSON font_licence GET "${font_package}" license)
  file(READ ${fontsource_dir}/${family}/metadata.json font_metadata)
  string(JSON family_name GET "${font_metadata}" family)
  file(STRINGS ${fontsource_dir}/${family}/LICENSE font_copyright REGEX "^Copyright" LIMIT_COUNT 1)
  if(NOT font_copyright)
    set(font_copyright "see its licence")
  endif()
  string(APPEND copyright_text "\n${family_name} (${family}.ttf): ${font_licence}\n  ${font_copyright}\n  Licence: /usr/${VESK_INSTALL_DOC}/fonts/${licence_name}\n")
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/copyright "${copyright_text}")
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${VESK_INSTALL_DOC})

# The menu entry that opens the options, its AppStream metadata, and its icon: the preview as an
# empty settings folder shows it (the builder's own settings stay out), at two sizes. A sanitizer
# build runs it with the suite's sanitizer options.
install(FILES ${VESK_DESKTOP_ENTRY} DESTINATION share/applications)
install(FILES ${VESK_METAINFO} DESTINATION share/metainfo)
set(icon_folder ${PROJECT_BINARY_DIR}/icon)
set(icons)
foreach(size 128 256)
  set(icon ${icon_folder}/${size}/app.vesk.vesk.png)
  set(empty_home ${icon_folder}/home-${size})
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${empty_home}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${empty_home}/config ${icon_folder}/${size}
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${CMAKE_COMMAND} -E env HOME=${empty_home} XDG_CONFIG_HOME=${empty_home}/config
      VESK_MET_NORWAY_URL=https://127.0.0.1:9 VESK_NWS_URL=https://127.0.0.1:9
      VESK_NOMINATIM_URL=https://127.0.0.1:9 VESK_IP_LOCATION_URL=https://127.0.0.1:9
      VESK_WEBSITE_URL=https://127.0.0.1:9
      $<TARGET_FILE:vesk-saver> --snapshot ${icon} --size ${size}x${size} --at 2 --preview
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${empty_home}
    DEPENDS vesk-saver vesk_fonts
    COMMENT "Rendering the ${size} px icon"
    VERBATIM)
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(vesk_icons ALL DEPENDS ${icons})
