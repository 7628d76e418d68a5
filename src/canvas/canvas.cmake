# The view-transform arithmetic has no Qt and lives in the core; the widget
# files of the canvas go to the editor.
target_sources(korvel_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/view_transform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/point_label.cpp)
target_sources(korvel_editor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/drawing_widget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawing_widget_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paint_pass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base_layers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/point_sprites.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layer_hooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_dispatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/context_menu.cpp)
