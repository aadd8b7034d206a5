#pragma once
// Two-dimensional improved Perlin noise (the plane z = 0 of the reference
// noise), for terrain details and trees. Roughly in -1..1, not remapped; 0 at
// every integer point; negative inputs mirror (f(-x, -y) = f(x, y)).
// Inputs of any size are fine: the cell is taken modulo 256 in floating
// point, and a coordinate that is not a number counts as 0.
float PerlinNoise2D(float x, float y);
