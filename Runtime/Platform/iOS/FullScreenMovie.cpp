/*
 * Passes a script's movie request to the app shell, if the program links that shell function.
 */
#include "Runtime/Platform/iOS/FullScreenMovie.h"

#include "Runtime/Platform/AppShellInterface.h"

bool PlayFullScreenMovie(const char* pathOrURL, const unsigned char* color, int controlMode, int scalingMode)
{
    if (PlayMovieFromPathOrURL)
        PlayMovieFromPathOrURL(pathOrURL, color, controlMode, scalingMode);
    return true;
}
