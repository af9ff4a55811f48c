#pragma once

// A file system without hard links, as the FAT and exFAT of USB sticks are,
// for as long as a NoHardLinks lives: the program's link() calls fail the
// way such a file system makes them fail (EPERM), in this process.
//
//   { NoHardLinks fat; ... the save ... }
//
// The test executable defines link() itself (nohardlinks.cpp, pulled in by
// using this class), and the program's calls, linked into the same
// executable, reach that definition; outside a NoHardLinks it links as the
// system does.

class NoHardLinks
{
public:
    NoHardLinks();
    ~NoHardLinks();
    NoHardLinks(const NoHardLinks &) = delete;
    NoHardLinks &operator=(const NoHardLinks &) = delete;

    // How many links were refused while it lived.
    int refused() const;
};
