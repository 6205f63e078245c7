#include "VectorToolkit.h"
