#pragma once
// Full-screen movies for scripts: the platform layer hands the request to the
// app shell, which pauses the engine while the movie shows. Main thread only.

// Path or URL as UTF-8, colour as r, g, b, a bytes, the scripting API's
// FullScreenMovieControlMode and FullScreenMovieScalingMode. True always,
// also when no movie starts (or there is no shell to show it).
bool PlayFullScreenMovie(const char* pathOrURL, const unsigned char* color, int controlMode, int scalingMode);
