# The message catalogue: xgettext collects every text marked with tr(), trFormat() or
# translatable() in src/, and the desktop entry's and the AppStream file's texts, into
# build/po/vesk.pot; each language of po/LINGUAS is compiled from
# po/LANG.po into build/share/locale/LANG/LC_MESSAGES/vesk.mo (where `vesk` in build/bin finds
# it) and into both bundles' Resources/locale. The pseudo-locale x-pseudo (every text in
# brackets) is made from the template for the tests only and never installed.
find_program(XGETTEXT xgettext REQUIRED)
find_program(MSGFMT msgfmt REQUIRED)
find_program(MSGEN msgen REQUIRED)
find_program(MSGFILTER msgfilter REQUIRED)

file(GLOB_RECURSE translatable_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
set(VESK_POT ${PROJECT_BINARY_DIR}/po/vesk.pot)
set(desktop_template ${PROJECT_SOURCE_DIR}/packaging/app.vesk.vesk.desktop)
set(metainfo_template ${PROJECT_SOURCE_DIR}/packaging/app.vesk.vesk.metainfo.xml)
set(pot_options --package-name=vesk --package-version=${PROJECT_VERSION} --msgid-bugs-address=${VESK_SUPPORT_EMAIL}
  --no-location --sort-output)
add_custom_command(
  OUTPUT ${VESK_POT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/po
  COMMAND ${XGETTEXT} --from-code=UTF-8 --language=C++ --keyword=tr --keyword=trFormat:1 --keyword=trCount:1,2 --keyword=translatable
    --add-comments=TRANSLATORS: ${pot_options} -o ${VESK_POT} ${translatable_sources}
  COMMAND ${XGETTEXT} --join-existing --language=Desktop ${pot_options} -o ${VESK_POT} ${desktop_template}
  COMMAND ${XGETTEXT} --join-existing ${pot_options} -o ${VESK_POT} ${metainfo_template}
  DEPENDS ${translatable_sources} ${desktop_template} ${metainfo_template}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Collecting the texts into vesk.pot"
  VERBATIM)

file(STRINGS ${PROJECT_SOURCE_DIR}/po/LINGUAS linguas REGEX "^[^#]")
set(VESK_LANGUAGES)
foreach(line ${linguas})
  string(STRIP "${line}" language)
  list(APPEND VESK_LANGUAGES ${language})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/LINGUAS)

set(VESK_LOCALE_DIR ${PROJECT_BINARY_DIR}/share/locale)
set(catalogue_outputs)
set(VESK_CATALOGUES)
function(vesk_catalogue language source check)
  set(built ${VESK_LOCALE_DIR}/${language}/LC_MESSAGES/vesk.mo)
  set(outputs ${built})
  set(copies)
  foreach(bundle ${VESK_SAVER_BUNDLE} ${VESK_INSTALLER_BUNDLE})
    set(copy ${bundle}/Contents/Resources/locale/${language}/LC_MESSAGES/vesk.mo)
    list(APPEND outputs ${copy})
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy ${built} ${copy})
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VESK_LOCALE_DIR}/${language}/LC_MESSAGES
    COMMAND ${MSGFMT} ${check} -o ${built} ${source}
    ${copies}
    DEPENDS ${source}
    COMMENT "Compiling the ${language} catalogue"
    VERBATIM)
  set(catalogue_outputs ${catalogue_outputs} ${outputs} PARENT_SCOPE)
endfunction()

foreach(language ${VESK_LANGUAGES})
  vesk_catalogue(${language} ${PROJECT_SOURCE_DIR}/po/${language}.po --check)
  list(APPEND VESK_CATALOGUES ${VESK_LOCALE_DIR}/${language}/LC_MESSAGES/vesk.mo)
endforeach()

set(pseudo_po ${PROJECT_BINARY_DIR}/po/x-pseudo.po)
add_custom_command(
  OUTPUT ${pseudo_po}
  COMMAND ${MSGEN} --no-wrap -o ${pseudo_po}.english ${VESK_POT}
  COMMAND ${MSGFILTER} --no-wrap -i ${pseudo_po}.english -o ${pseudo_po} sed -e "1s/^/[/" -e "$s/$/]/"
  DEPENDS ${VESK_POT}
  COMMENT "Making the pseudo-locale x-pseudo"
  VERBATIM)
# Made, not written: only its formats are checked, not its header.
vesk_catalogue(x-pseudo ${pseudo_po} --check-format)

# The desktop entry and the AppStream file with every language's name and summary.
set(language_sources)
foreach(language ${VESK_LANGUAGES})
  list(APPEND language_sources ${PROJECT_SOURCE_DIR}/po/${language}.po)
endforeach()
set(VESK_DESKTOP_ENTRY ${PROJECT_BINARY_DIR}/share/applications/app.vesk.vesk.desktop)
set(VESK_METAINFO ${PROJECT_BINARY_DIR}/share/metainfo/app.vesk.vesk.metainfo.xml)
add_custom_command(
  OUTPUT ${VESK_DESKTOP_ENTRY} ${VESK_METAINFO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/share/applications ${PROJECT_BINARY_DIR}/share/metainfo
  COMMAND ${MSGFMT} --desktop --template=${desktop_template} -d ${PROJECT_SOURCE_DIR}/po -o ${VESK_DESKTOP_ENTRY}
  COMMAND ${MSGFMT} --xml --template=${metainfo_template} -d ${PROJECT_SOURCE_DIR}/po -o ${VESK_METAINFO}
  DEPENDS ${desktop_template} ${metainfo_template} ${language_sources} ${PROJECT_SOURCE_DIR}/po/LINGUAS
  COMMENT "Translating the desktop entry and the AppStream file"
  VERBATIM)

add_custom_target(vesk_translations ALL DEPENDS ${VESK_POT} ${catalogue_outputs} ${VESK_DESKTOP_ENTRY} ${VESK_METAINFO})
