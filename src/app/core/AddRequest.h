// "--add PATH...": the paths checked in the starting process, and the
// requests a later start sends to the running instance over its socket.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TAddPaths {
    std::vector<std::string> Found;    // absolute, in the order given
    std::vector<std::string> Missing;  // as given
};

// Makes every path absolute against currentFolder (the running instance has
// a folder of its own) and sets apart those that name nothing.
TAddPaths CheckAddPaths(const std::vector<std::string>& paths, const std::string& currentFolder);

// What standard error says about a path that names nothing.
std::string MissingPathMessage(const std::string& path);

// A request is "show\n", or "add\n" followed by each path ended by a zero
// byte and one more zero byte at the end (a path is never empty).
std::string EncodeShowRequest();
std::string EncodeAddRequest(const std::vector<std::string>& paths);

enum class TRequestKind { Incomplete, Show, Add, Invalid };

struct TInstanceRequest {
    TRequestKind Kind = TRequestKind::Incomplete;
    std::vector<std::string> Paths;
};

// Reads the bytes received so far: Incomplete until the whole request is
// there, Invalid for bytes no start sends.
TInstanceRequest DecodeInstanceRequest(std::string_view bytes);
