#pragma once
// Saves the canvas as a picture file, with the "Writing pixels" reporter.
#include <string>

// A name ending in ".png", in any letter case, gets an 8-bit RGB PNG; any
// other name a binary PPM ("P6\n2160 2160\n255\n" and the pixels), an empty
// name the PPM on standard output. A file that cannot be opened or written
// ends the run with a runtime error.
void WritePicture(const std::string& name);
