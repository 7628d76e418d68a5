# The surface engine of the core: hull and inside tests, contours, the TIN
# build and its commands, point and structural-line helpers.
target_sources(korvel_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/surface_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/point_tools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/structural_line_points.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contour_generator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contour_chaining.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contour_regeneration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tin_build.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tin_qhull.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tin_cdt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tin_locked_edges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/build_tin_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/create_contour_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/delete_contours_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/surface_actions.cpp
)
