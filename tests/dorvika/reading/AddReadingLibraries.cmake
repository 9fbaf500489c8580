# The libraries of src/dorvika/scoring_db, manual and reading, for as long as src/dorvika does not add its
# feature folders itself (with that in place the targets exist already and nothing happens here).
foreach(_reading_lib scoring_db manual reading)
  if(NOT TARGET dorvika_${_reading_lib})
    add_subdirectory(${PROJECT_SOURCE_DIR}/src/dorvika/${_reading_lib} ${CMAKE_BINARY_DIR}/src/dorvika/${_reading_lib})
  endif()
endforeach()
