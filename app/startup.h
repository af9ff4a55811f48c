#pragma once

// What the program sets up before its QApplication exists.

// The window draws with the raster engine only. On X, Qt's OpenGL integration
// would load the GL drivers when the first window is made, some fifty
// megabytes and a tenth of a second for nothing the program draws; it is left
// out unless QT_XCB_GL_INTEGRATION says otherwise.
void prepareApplication();
