# Replaces DESTINATION with a copy of the folder SOURCE (nothing, when SOURCE does not exist).
file(REMOVE_RECURSE "${DESTINATION}")
if(IS_DIRECTORY "${SOURCE}")
  get_filename_component(parent "${DESTINATION}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(COPY "${SOURCE}/" DESTINATION "${DESTINATION}" USE_SOURCE_PERMISSIONS)
endif()
