#pragma once

// Application-wide set-up shared by the process entry and the benchmarks that
// start the IDE: identity (which names the application-data folder), locale
// and the bundled fonts.
namespace application {

// Call right after the QApplication has been created.
void prepare();

} // namespace application
