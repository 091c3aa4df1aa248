# Replaces DESTINATION with a copy of the folder SOURCE (nothing, when SOURCE does not exist),
# with the program IDLE beside the saver's executable: a home install runs vesk-idle from there.
file(REMOVE_RECURSE "${DESTINATION}")
if(IS_DIRECTORY "${SOURCE}")
  get_filename_component(parent "${DESTINATION}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(COPY "${SOURCE}/" DESTINATION "${DESTINATION}" USE_SOURCE_PERMISSIONS)
  if(IDLE)
    file(COPY "${IDLE}" DESTINATION "${DESTINATION}/Contents/Linux" USE_SOURCE_PERMISSIONS)
  endif()
endif()
