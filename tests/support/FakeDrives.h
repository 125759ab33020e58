// A drive source for tests: presents any set of drives, types and labels,
// installs itself for its lifetime and records which labels were asked for.
#pragma once

#include "sonotool/audio/FileFacts.h"

#include <algorithm>
#include <string>
#include <vector>

class FakeDrives : public TDriveSource {
public:
    struct Drive {
        std::string root;  // mount point with a trailing '/'
        int type;          // TDriveType
        std::string label;
    };

    explicit FakeDrives(std::vector<Drive> drives) : drives_(std::move(drives)) { previous_ = SetDriveSource(this); }
    ~FakeDrives() override { SetDriveSource(previous_); }
    FakeDrives(const FakeDrives&) = delete;
    FakeDrives& operator=(const FakeDrives&) = delete;

    const std::vector<std::string>& Roots() override
    {
        roots_.clear();
        for (const Drive& d : drives_)
            roots_.push_back(d.root);
        return roots_;
    }
    int DriveType(const std::string& root) override { return Find(root) ? Find(root)->type : DriveNoRootDir; }
    std::string Label(const std::string& root) override
    {
        queried.push_back(root);
        return Find(root) ? Find(root)->label : std::string();
    }

    std::vector<std::string> queried;

private:
    const Drive* Find(const std::string& root) const
    {
        auto it = std::find_if(drives_.begin(), drives_.end(), [&](const Drive& d) { return d.root == root; });
        return it == drives_.end() ? nullptr : &*it;
    }

    std::vector<Drive> drives_;
    std::vector<std::string> roots_;
    TDriveSource* previous_;
};
