#pragma once
// The built-in fonts' texts, generated at build time from the simplex roman Hershey face and,
// for the Greek letters, from the simplex Greek face.
extern const char* const vekbuiltinfonttext;
extern const char* const vekbuiltingreektext;
