// The icon baker's rasterizer, compiled into its tests: tools build as programs, so their sources come in here.
#include "../../tools/iconbake/SvgRaster.cpp"
