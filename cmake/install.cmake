# Install layout: <prefix>/bin/quillbay finds its assets in <prefix>/share/quillbay/assets
# (qb::AssetRoot), so the tree under the prefix can be moved as a whole.
if(NOT TARGET quillbay)
  return()
endif()
install(TARGETS quillbay RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION share/quillbay/assets
  PATTERN "desktop" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/assets/desktop/quillbay.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/desktop/quillbay.svg DESTINATION share/icons/hicolor/scalable/apps)
