// A process starter for runs whose documents are only looked at: it starts
// nothing, reports every start as made and counts the starts asked for.
// Header-only: the support library itself links no layer above sonotool.
#pragma once

#include "templates/GenerateHost.h"

#include <string>

struct NoProcesses : TProcessStarter {
    bool RunAndWait(const std::string&, const std::string&) override { return ++started, true; }
    bool Start(const std::string&, const std::string&) override { return ++started, true; }
    bool Open(const std::string&) override { return ++started, true; }
    int started = 0;
};
