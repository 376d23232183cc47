// Ease-in/ease-out remapping of a key segment's parameter t in 0..1.
#pragma once

// a: the ease-from value of the earlier key, b: the ease-to value of the later.
float EaseCurve(float t, float a, float b);
