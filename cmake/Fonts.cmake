# The saver's own font families: for each @fontsource package of package.json, the latin-subset
# woff2 of weight 700 (else 400) becomes a TrueType file in the saver bundle's Resources/Fonts,
# with the family's licence beside it. A family whose file is missing drops out; without
# node_modules (or woff2_decompress) the bundle simply has no fonts of its own.
set(VESK_FONTS_DIR ${VESK_SAVER_BUNDLE}/Contents/Resources/Fonts)
set(fontsource_dir ${PROJECT_SOURCE_DIR}/node_modules/@fontsource)
set(font_work_dir ${PROJECT_BINARY_DIR}/font-work)

find_program(WOFF2_DECOMPRESS woff2_decompress)
# A Python that has fontTools names each family as its package does (Debian's python3-fonttools).
set(font_namer "")
foreach(candidate /usr/bin/python3 python3)
  find_program(python_candidate ${candidate} NO_CACHE)
  if(python_candidate AND NOT font_namer)
    execute_process(COMMAND ${python_candidate} -c "import fontTools" RESULT_VARIABLE no_fonttools OUTPUT_QUIET ERROR_QUIET)
    if(no_fonttools EQUAL 0)
      set(font_namer ${python_candidate})
    endif()
  endif()
  unset(python_candidate)
endforeach()
file(READ ${PROJECT_SOURCE_DIR}/package.json package_json)
string(JSON dependencies GET "${package_json}" dependencies)
string(JSON dependency_count LENGTH "${dependencies}")

set(font_outputs)
if(WOFF2_DECOMPRESS AND dependency_count GREATER 0)
  math(EXPR last "${dependency_count} - 1")
  foreach(index RANGE ${last})
    string(JSON package MEMBER "${dependencies}" ${index})
    string(REGEX REPLACE "^@fontsource/" "" family "${package}")
    set(files ${fontsource_dir}/${family}/files)
    set(source "")
    foreach(weight 700 400)
      if(NOT source AND EXISTS ${files}/${family}-latin-${weight}-normal.woff2)
        set(source ${files}/${family}-latin-${weight}-normal.woff2)
      endif()
    endforeach()
    if(NOT source)
      continue()
    endif()
    file(READ ${fontsource_dir}/${family}/metadata.json metadata)
    string(JSON family_name GET "${metadata}" family)
    if(font_namer)
      set(install_ttf ${font_namer} ${PROJECT_SOURCE_DIR}/cmake/set_font_family.py)
      set(install_ttf_args ${font_work_dir}/${family}.ttf ${VESK_FONTS_DIR}/${family}.ttf ${family_name})
    else()
      set(install_ttf ${CMAKE_COMMAND} -E copy)
      set(install_ttf_args ${font_work_dir}/${family}.ttf ${VESK_FONTS_DIR}/${family}.ttf)
    endif()
    set(licence ${fontsource_dir}/${family}/LICENSE)
    set(ttf ${VESK_FONTS_DIR}/${family}.ttf)
    set(licence_copy ${VESK_FONTS_DIR}/${family}-LICENSE.txt)
    add_custom_command(
      OUTPUT ${ttf} ${licence_copy}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${font_work_dir} ${VESK_FONTS_DIR}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${font_work_dir}/${family}.woff2
      COMMAND ${WOFF2_DECOMPRESS} ${font_work_dir}/${family}.woff2
      COMMAND ${install_ttf} ${install_ttf_args}
      COMMAND ${CMAKE_COMMAND} -E copy ${licence} ${licence_copy}
      DEPENDS ${source} ${licence} ${PROJECT_SOURCE_DIR}/cmake/set_font_family.py
      COMMENT "Converting the ${family} font"
      VERBATIM)
    list(APPEND font_outputs ${ttf} ${licence_copy})
  endforeach()
  # npm ci after configuring brings new files: configure again then.
  if(EXISTS ${PROJECT_SOURCE_DIR}/node_modules/.package-lock.json)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/node_modules/.package-lock.json)
  endif()
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/package.json)

list(LENGTH font_outputs font_output_count)
math(EXPR font_family_count "${font_output_count} / 2")
if(font_namer)
  message(STATUS "Saver fonts: ${font_family_count} families")
else()
  message(STATUS "Saver fonts: ${font_family_count} families, named as their files say (no fontTools)")
endif()
add_custom_target(vesk_fonts ALL DEPENDS ${font_outputs})
