# What `cmake --install` puts under the prefix: bin/court, the data root it reads at
# run time in share/court (app/data_root.h finds it beside the binary), the libraries
# with their headers under include/court, and courtConfig.cmake for find_package(court).

install(TARGETS court_cmd RUNTIME DESTINATION bin)

# Exactly what the program reads: res/ (layouts, frames, shaders, shapes, view classes),
# the tables and the string tables.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/res DESTINATION share/court PATTERN "*.md" EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/data DESTINATION share/court/src)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/i18n/ DESTINATION share/court/src/i18n FILES_MATCHING PATTERN "*.tsv")

get_property(court_libraries GLOBAL PROPERTY COURT_LIBRARIES)
install(TARGETS ${court_libraries} court EXPORT courtTargets ARCHIVE DESTINATION lib)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/ DESTINATION include/court FILES_MATCHING PATTERN "*.h")
install(EXPORT courtTargets NAMESPACE court:: DESTINATION lib/cmake/court)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/courtConfig.cmake DESTINATION lib/cmake/court)
