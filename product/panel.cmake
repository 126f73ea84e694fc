# The product's panel: the stage selector and the panel builder. Included
# by product/CMakeLists.txt into lumeta_product.
set(LUMETA_PANEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/IRadioGridControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LumetaPanel.cpp
)
