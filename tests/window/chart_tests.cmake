tuvrak_add_test(chart_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/chart_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chart_mapping_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chart_readout_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chart_series_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chart_widget_test.cpp
  LIBS tuvrak-window tuvrak-test-support)
