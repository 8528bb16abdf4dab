// The product's version, publisher and name, read by the resource scripts
// (version resources) as well as by the code (product/product.h) and the release
// build (tools/package_manifest.py): one place for each.
#pragma once

#define GLIMMORA_VERSION_MAJOR 4
#define GLIMMORA_VERSION_MINOR 56
// The four numbers of the version resources, as text.
#define GLIMMORA_VERSION_TEXT "4.56.0.0"
// The publisher that the uninstall entry and the version resources name.
#define GLIMMORA_PUBLISHER "Korvath Pellum"
#define GLIMMORA_PRODUCT_NAME "Glimmora"
