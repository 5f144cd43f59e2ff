// Writing a file's whole content so that a failure part-way never leaves it
// emptied or half-written.
#pragma once

#include "classlib/classes.h"

// Writes Content to a temporary file of this process's own beside FileName
// and puts it in FileName's place in one step. A read-only FileName, or one
// another program keeps from being replaced for a second, raises
// EFCreateError, a failed write EWriteError; either way FileName keeps its
// old content and the temporary file is removed. Where the folder takes no
// new file, FileName is rewritten in place. Temporary files that earlier
// saves left beside it, and nobody holds open, are removed first.
void ReplaceFileContent(const AnsiString &FileName, const AnsiString &Content);
