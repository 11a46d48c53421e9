#pragma once
// The built-in font's text, generated at build time from the simplex roman Hershey face.
extern const char* const vekbuiltinfonttext;
