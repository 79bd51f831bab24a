/*
 * Hands the arguments without the program name to runKavctl; a PDF renderer goes along only when
 * KAV_REPORT_PDF is defined.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/kavctl.h"
#ifdef KAV_REPORT_PDF
#include "report/report_pdf.h"
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
#ifdef KAV_REPORT_PDF
    return kav::cli::runKavctl(args, std::cout, std::cerr, kav::report::reportPdfOffscreen);
#else
    return kav::cli::runKavctl(args, std::cout, std::cerr);
#endif
}
