/*
 * Defines the global pointer, null until an object source is set.
 */
#include "data/uKvDbObject.h"

TKvDbObjectSource* KvDbObjectSource = nullptr;
