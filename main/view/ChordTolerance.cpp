/*
 * Defines the shared tolerance and its value before any settings are read.
 */
#include "main/view/ChordTolerance.h"

double g_ChordTolerance = 0.001;
