// Starting a program as a child process in a process group of its own.
//
// Everything the child needs (the argument vector, the places to look for the
// program along PATH, the environment) is prepared before fork, so that the
// child only makes system calls until exec: another thread (the audio thread)
// may hold the allocator's lock at the moment of fork.
#pragma once

#include <string>
#include <vector>

// Starts args[0], found along PATH unless it holds a "/", with args as its
// arguments and child_in, child_out, child_err as its standard input, output
// and error. The child exits with status 255 when the program cannot be run
// (also for an empty argument list). Returns the child's id, or -1 when the
// child cannot be created. The caller's descriptors stay open.
int LaunchChild(const std::vector<std::string>& args, int child_in, int child_out, int child_err);
