# Fails when a program's own code declares names in namespace platform: that
# namespace holds only what lives in platform/, so a name shows its layer.
# Run as: cmake -DSOURCE_DIR=<repo> -P CheckLayerNamespaces.cmake
set(offenders "")
foreach(dir main companion older)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${dir}/*.h" "${SOURCE_DIR}/${dir}/*.hpp"
       "${SOURCE_DIR}/${dir}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" hits REGEX "namespace[ \t]+(::)?platform([ \t]*\\{|::[A-Za-z_])")
    if(hits)
      file(RELATIVE_PATH rel "${SOURCE_DIR}" "${source}")
      list(APPEND offenders "${rel}")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "namespace platform declared outside platform/:\n  ${text}")
endif()
