# Assembles the packaged resources folder the game reads at run time,
# ${PROJECT_BINARY_DIR}/resources (next to the parklane executable), from:
#  - assets/resources, file by file; sound files are left out, because sounds
#    are made by the build, never copied in;
#  - the sounds written by the parklane-soundsynth tool (the clips of the
#    audio manager go into the asset package DefaultPackage, packed here too);
#  - the text table Nectra/Cfgs/I18NCfg.json and its companion, made from
#    the translators' assets/i18n/I18NCfg.csv by the parklane-texttable tool
#    (a gap in the translations fails the build there);
#  - the Noto fonts of the installed Debian package fonts-noto-core: the faces
#    the text drawing picks per script (Fonts/) and one face per system
#    language (Nectra/Fonts/<language name>/);
#  - the icon font of fonts-materialdesignicons-webfont (Fonts/Icons.ttf);
#  - a Chinese face from fonts-droid-fallback (Fonts/Chinese.ttf) for the
#    testers' labels of the debug page, which no Noto core face covers.
# The `resources` target builds all of it and `parklane` depends on it.
# Included from the top level after src/app, so the app targets exist.

set(PARKLANE_NOTO_FONT_DIR /usr/share/fonts/truetype/noto
  CACHE PATH "Folder of the Noto fonts installed by fonts-noto-core")
set(PARKLANE_ICON_FONT
  /usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf
  CACHE FILEPATH "The Material Design Icons font installed by fonts-materialdesignicons-webfont")
set(PARKLANE_CHINESE_FONT /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
  CACHE FILEPATH "A face with Chinese glyphs, installed by fonts-droid-fallback")

function(parklane_resources)
  set(out_dir ${PROJECT_BINARY_DIR}/resources)
  set(outputs)

  # One copy rule per file: an edited asset is copied again on the next build,
  # and CONFIGURE_DEPENDS re-globs so a new asset needs no manual CMake run.
  set(assets_dir ${PROJECT_SOURCE_DIR}/assets/resources)
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS RELATIVE ${assets_dir} ${assets_dir}/*)
  list(FILTER assets EXCLUDE REGEX "\\.(wav|ogg|mp3)$")
  foreach(file IN LISTS assets)
    add_custom_command(OUTPUT ${out_dir}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy ${assets_dir}/${file} ${out_dir}/${file}
      DEPENDS ${assets_dir}/${file}
      COMMENT "Copying resource ${file}"
      VERBATIM)
    list(APPEND outputs ${out_dir}/${file})
  endforeach()

  # Synthesised sounds. Keep this list in step with the recipes in
  # src/app/tools/SoundSynth.h.
  add_executable(parklane-soundsynth ${PROJECT_SOURCE_DIR}/src/app/tools/SoundSynth.cpp)
  target_include_directories(parklane-soundsynth PRIVATE ${PROJECT_SOURCE_DIR}/src)
  # The puzzle's sounds are resources; the audio manager's clips go into the
  # asset package, which it loads them from asynchronously.
  set(sounds
    Sounds/ButtonClickedSound Sounds/PassengerMoveSound Sounds/WinSound Sounds/LoseSound
    Sounds/VehicleLeavingSound)
  list(TRANSFORM sounds PREPEND ${out_dir}/)
  list(TRANSFORM sounds APPEND .wav)
  set(package_sounds_dir ${PROJECT_BINARY_DIR}/package-sounds)
  set(package_sounds Game_beijing Game_button Game_btnError Game_money)
  list(TRANSFORM package_sounds PREPEND ${package_sounds_dir}/)
  list(TRANSFORM package_sounds APPEND .wav)
  add_custom_command(OUTPUT ${sounds} ${package_sounds}
    COMMAND parklane-soundsynth ${out_dir} ${package_sounds_dir}
    DEPENDS parklane-soundsynth
    COMMENT "Synthesising the game's sounds"
    VERBATIM)
  list(APPEND outputs ${sounds})

  # The asset package "DefaultPackage": assets/package and the synthesised
  # clips, repacked whenever one of them changes.
  set(package_out ${PROJECT_BINARY_DIR}/DefaultPackage)
  file(GLOB_RECURSE package_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/package/*)
  # The list of package files, rewritten only when it changes: a file taken
  # out of the package repacks it too.
  list(JOIN package_sources "\n" package_list)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/DefaultPackage.sources
    CONTENT "${package_list}\n" @ONLY)
  add_custom_command(
    OUTPUT ${package_out}/DefaultPackage.manifest.json
    COMMAND asset_packer ${PROJECT_SOURCE_DIR}/assets/package ${package_sounds_dir}
      ${package_out} DefaultPackage
    DEPENDS asset_packer ${package_sources} ${package_sounds}
      ${PROJECT_BINARY_DIR}/DefaultPackage.sources
    COMMENT "Packing assets/package and the synthesised clips into DefaultPackage"
    VERBATIM)
  add_custom_target(default_package ALL DEPENDS ${package_out}/DefaultPackage.manifest.json)

  # The text table, checked and converted from the translators' CSV file.
  add_executable(parklane-texttable ${PROJECT_SOURCE_DIR}/src/app/tools/TextTable.cpp)
  target_include_directories(parklane-texttable PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(parklane-texttable PRIVATE nlohmann_json::nlohmann_json)
  set(text_csv ${PROJECT_SOURCE_DIR}/assets/i18n/I18NCfg.csv)
  set(text_table ${out_dir}/Nectra/Cfgs/I18NCfg.json)
  set(text_companion ${out_dir}/Nectra/Cfgs/I18NCfg_English.json)
  add_custom_command(OUTPUT ${text_table} ${text_companion}
    COMMAND parklane-texttable ${text_csv} ${text_table} ${text_companion}
    DEPENDS parklane-texttable ${text_csv}
    COMMENT "Checking and converting the text table I18NCfg.csv"
    VERBATIM)
  list(APPEND outputs ${text_table} ${text_companion})

  # Fonts come from the system at build time. Fonts/ holds the faces the text
  # drawing picks by script: Latin, Cyrillic and Vietnamese share Noto Sans;
  # Devanagari, Thai, Bengali and Arabic have their own Noto Sans face, and
  # Urdu's Nastaliq style its own family.
  set(fonts
    NotoSans-Regular.ttf NotoSans-Bold.ttf
    NotoSansDevanagari-Regular.ttf NotoSansDevanagari-Bold.ttf
    NotoSansThai-Regular.ttf NotoSansThai-Bold.ttf
    NotoSansBengali-Regular.ttf NotoSansBengali-Bold.ttf
    NotoSansArabic-Regular.ttf NotoSansArabic-Bold.ttf
    NotoNastaliqUrdu-Regular.ttf NotoNastaliqUrdu-Bold.ttf)
  # Nectra/Fonts/<language>/ holds the one face a system language's texts
  # are set in (the language font takes the first font of the folder, so each
  # has one). Names are those of config/SystemLanguage.h.
  set(language_fonts
    English:NotoSans Portuguese:NotoSans Indonesian:NotoSans Spanish:NotoSans
    Russian:NotoSans German:NotoSans Filipino:NotoSans Vietnamese:NotoSans Malay:NotoSans
    Hindi:NotoSansDevanagari Thai:NotoSansThai Bengali:NotoSansBengali
    Arabic:NotoSansArabic Urdu:NotoNastaliqUrdu)
  set(font_copies)
  foreach(font IN LISTS fonts)
    list(APPEND font_copies "${font}|Fonts/${font}")
  endforeach()
  foreach(pair IN LISTS language_fonts)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 language)
    list(GET pair 1 family)
    list(APPEND font_copies "${family}-Regular.ttf|Nectra/Fonts/${language}/${family}-Regular.ttf")
  endforeach()
  foreach(copy IN LISTS font_copies)
    string(REPLACE "|" ";" copy ${copy})
    list(GET copy 0 font)
    list(GET copy 1 target)
    set(source ${PARKLANE_NOTO_FONT_DIR}/${font})
    if(NOT EXISTS ${source})
      message(WARNING "${source} is missing: install fonts-noto-core (tools/setup); "
        "texts that need it will not render")
      continue()
    endif()
    add_custom_command(OUTPUT ${out_dir}/${target}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${out_dir}/${target}
      DEPENDS ${source}
      COMMENT "Copying font ${target}"
      VERBATIM)
    list(APPEND outputs ${out_dir}/${target})
  endforeach()

  # The page icons (gear, speaker, mail, close...) are glyphs of the Material
  # Design Icons font; a Text names it as its font, "Fonts/Icons.ttf".
  if(EXISTS ${PARKLANE_ICON_FONT})
    add_custom_command(OUTPUT ${out_dir}/Fonts/Icons.ttf
      COMMAND ${CMAKE_COMMAND} -E copy ${PARKLANE_ICON_FONT} ${out_dir}/Fonts/Icons.ttf
      DEPENDS ${PARKLANE_ICON_FONT}
      COMMENT "Copying the icon font"
      VERBATIM)
    list(APPEND outputs ${out_dir}/Fonts/Icons.ttf)
  else()
    message(WARNING "${PARKLANE_ICON_FONT} is missing: install "
      "fonts-materialdesignicons-webfont (tools/setup); page icons will not render")
  endif()

  # The debug page's Chinese labels; a Text names it, "Fonts/Chinese.ttf".
  if(EXISTS ${PARKLANE_CHINESE_FONT})
    add_custom_command(OUTPUT ${out_dir}/Fonts/Chinese.ttf
      COMMAND ${CMAKE_COMMAND} -E copy ${PARKLANE_CHINESE_FONT} ${out_dir}/Fonts/Chinese.ttf
      DEPENDS ${PARKLANE_CHINESE_FONT}
      COMMENT "Copying the Chinese font"
      VERBATIM)
    list(APPEND outputs ${out_dir}/Fonts/Chinese.ttf)
  else()
    message(WARNING "${PARKLANE_CHINESE_FONT} is missing: install fonts-droid-fallback "
      "(tools/setup); the debug page's Chinese labels will show as boxes")
  endif()

  add_custom_target(resources ALL DEPENDS ${outputs})
  # Through app, everything that reads app::ResourcesRoot() (the game, its
  # tests, the benchmarks) finds the folder assembled before it runs.
  add_dependencies(parklane resources default_package)
  add_dependencies(app resources default_package)
endfunction()

parklane_resources()
