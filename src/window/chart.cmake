# The chart view: its plain mapping code and the widget that draws it.
target_sources(tuvrak-window PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/chart_mapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chart_readout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chart_series.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chart_widget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/row_labels.cpp
)
