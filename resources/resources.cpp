/*
 * Registers the compiled Qt resources once, guarded by a function-local static.
 */
#include "resources/resources.h"

#include <QtGlobal>

static void InitResourcesOnce() {
  Q_INIT_RESOURCE(lumora);
}

void InitLumoraResources() {
  static const bool done = (InitResourcesOnce(), true);
  (void)done;
}
