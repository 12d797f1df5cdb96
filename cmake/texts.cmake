# zk_texts(TARGET TABLE HEADER): converts a table of UTF-8 texts ("NAME<TAB>text" per line, '#'
# comments) into a header of Shift-JIS (CP932) string constants, with glibc's iconv program.
function(zk_texts target table header)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/generated/${header}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DTABLE=${CMAKE_CURRENT_SOURCE_DIR}/${table} -DOUT=${out}
            -P ${PROJECT_SOURCE_DIR}/cmake/texts-to-header.cmake
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${table} ${PROJECT_SOURCE_DIR}/cmake/texts-to-header.cmake
    COMMENT "Converting ${table} to Shift-JIS")
  add_custom_target(${target}_texts DEPENDS "${out}")
  add_dependencies(${target} ${target}_texts)
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/generated")
endfunction()
