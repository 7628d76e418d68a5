target_sources(korvel_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/text_decoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/point_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dxf_points.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_points_command.cpp
)
target_sources(korvel_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/json_stream_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_pull_parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_pull_skip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/project_file_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/project_file_reader.cpp
)
target_sources(korvel_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/save_contours.cpp)
target_sources(korvel_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/project_document.cpp)
target_sources(korvel_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/project_reader_parts.cpp)
