# Precompiled headers: Qt's and the standard library's headers are parsed once, not in every
# source file. Two are made, one for the programs' layers, programs, tools and benches, one (with
# GoogleTest) for the test programs and their support library; every other target reuses one of
# them. Set QN_PRECOMPILED_HEADERS=OFF to build without.
option(QN_PRECOMPILED_HEADERS "Parse Qt's and the standard library's headers once for all targets" ON)

function(qn_targets_under dir out)
  get_property(_t DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(s ${_subs})
    qn_targets_under(${s} _more)
    list(APPEND _t ${_more})
  endforeach()
  set(${out} ${_t} PARENT_SCOPE)
endfunction()

function(qn_precompiled_headers)
  if(NOT QN_PRECOMPILED_HEADERS)
    return()
  endif()
  # The header's makers link what every user may link, so that the compile options and
  # definitions that the header's validity depends on are the same for all.
  set(_qt Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::PrintSupport)
  add_library(qn_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/Precompiled.cpp)
  target_link_libraries(qn_pch PRIVATE ${_qt})
  target_precompile_headers(qn_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/Precompiled.h)
  add_library(qn_pch_tests STATIC ${PROJECT_SOURCE_DIR}/cmake/Precompiled.cpp)
  target_link_libraries(qn_pch_tests PRIVATE ${_qt} GTest::gtest GTest::gmock)
  target_precompile_headers(qn_pch_tests PRIVATE ${PROJECT_SOURCE_DIR}/cmake/PrecompiledTests.h)
  qn_test_code(qn_pch_tests)
  set_target_properties(qn_pch qn_pch_tests PROPERTIES AUTOMOC OFF)

  qn_targets_under(${PROJECT_SOURCE_DIR} _all)
  foreach(t ${_all})
    get_target_property(_type ${t} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR t MATCHES "^qn_pch")
      continue()
    endif()
    # The tests' own code takes the header with GoogleTest, made as that code is made (a header
    # made with other optimisation options is not to be used, and may even break the compiler).
    get_target_property(_test ${t} QN_TEST_CODE)
    if(_test)
      target_precompile_headers(${t} REUSE_FROM qn_pch_tests)
    else()
      target_precompile_headers(${t} REUSE_FROM qn_pch)
    endif()
    # The moc output of a target outside the layers (src/) is empty unless one of its headers
    # declares a QObject, which none does now: it is compiled without the header, whose loading
    # alone takes more than a second.
    get_target_property(_dir ${t} SOURCE_DIR)
    if(NOT _dir MATCHES "^${PROJECT_SOURCE_DIR}/src(/|$)")
      get_target_property(_bin ${t} BINARY_DIR)
      set_source_files_properties(${_bin}/${t}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${t} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    target_link_libraries(${t} PRIVATE ${_qt})
  endforeach()
endfunction()
