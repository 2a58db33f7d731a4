#include "process/process.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "media/stream_helpers.h"
#include "process/process_module.h"
#include "tests/process/pipe_wait.h"

namespace {

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { InitProcesses(); }
  void TearDown() override {
    // Nothing a test started outlives it.
    for (const Ref<TProcess>& p : ProcessList()) p->Terminate();
    ProcessList().clear();
  }
};

// Polls Status until the child has ended; false when it is still running.
bool WaitForEnd(TProcess& process, int timeout_ms = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (process.Status() == 1) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool Exists(int pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

TEST_F(ProcessTest, TwoLinesPrintedInOneWriteAreReadOneByOne) {
  Ref<TProcess> p = CreateProcess("printf one\\ntwo\\n");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->name, "printf one\\ntwo\\n");
  EXPECT_GT(p->handle, 0);
  ASSERT_TRUE(WaitForEnd(*p));
  EXPECT_EQ(p->handle, 0);
  EXPECT_EQ(p->pipe->ReadLine(), "one");
  EXPECT_EQ(p->pipe->ReadLine(), "two");
  EXPECT_EQ(p->pipe->ReadLine(), "");
}

TEST_F(ProcessTest, CrLfLinesLoseTheirCr) {
  Ref<TProcess> p = CreateProcess("printf a\\r\\nb\\r\\n");
  ASSERT_TRUE(p);
  ASSERT_TRUE(WaitForEnd(*p));
  EXPECT_EQ(p->pipe->ReadLine(), "a");
  EXPECT_EQ(p->pipe->ReadLine(), "b");
}

TEST_F(ProcessTest, QuotedArgumentWithSpacesArrivesAsOne) {
  Ref<TProcess> p = CreateProcess("printf \"%s|\\n\" \"a b  c\" x");
  ASSERT_TRUE(p);
  EXPECT_EQ(WaitForLine(*p->pipe), "a b  c|");
  EXPECT_EQ(WaitForLine(*p->pipe), "x|");
}

TEST_F(ProcessTest, PipeFeedsTheChildsInputAndErrReadsItsErrors) {
  Ref<TProcess> cat = CreateProcess("cat");
  ASSERT_TRUE(cat);
  EXPECT_EQ(cat->pipe->WriteLine("hello"), 1);
  EXPECT_EQ(WaitForLine(*cat->pipe), "hello");
  EXPECT_EQ(cat->Status(), 1);

  Ref<TProcess> sh = CreateProcess("sh -c \"echo oops >&2\"");
  ASSERT_TRUE(sh);
  EXPECT_EQ(WaitForLine(*sh->err), "oops");
  ASSERT_TRUE(WaitForEnd(*sh));
  EXPECT_EQ(sh->pipe->ReadLine(), "");
}

// The pipe is an ordinary stream: the whole-stream helpers read it to its end.
TEST_F(ProcessTest, PipeReadsToTheEndAsAStream) {
  Ref<TProcess> p = CreateProcess("seq 1 2000");
  ASSERT_TRUE(p);
  std::string expected;
  for (int i = 1; i <= 2000; ++i) expected += std::to_string(i) + "\n";
  const std::vector<unsigned char> bytes = LoadByteArray(p->pipe);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  EXPECT_TRUE(WaitForEnd(*p));
}

// A later child does not inherit the ends of an earlier child's pipes, so
// closing the input of the first still reaches it as the end of its input.
TEST_F(ProcessTest, LaterChildrenDoNotHoldEarlierPipes) {
  Ref<TProcess> cat = CreateProcess("cat");
  ASSERT_TRUE(cat);
  Ref<TProcess> other = CreateProcess("sleep 30");
  ASSERT_TRUE(other);
  close(cat->pipe->writehandle);
  cat->pipe->writehandle = TPipeStream::kNoHandle;
  EXPECT_TRUE(WaitForEnd(*cat));
  EXPECT_EQ(other->Status(), 1);
}

// What a program cannot run still gives a process, whose child ends at once.
// A directory is not run (no bundle look-up on this system).
TEST_F(ProcessTest, ProgramThatCannotRunGivesAProcessThatEnds) {
  for (const char* command : {"no-such-program-for-korvane", "/no/such/path/prog", "/tmp", "", "   "}) {
    Ref<TProcess> p = CreateProcess(command);
    ASSERT_TRUE(p) << command;
    EXPECT_TRUE(WaitForEnd(*p)) << command;
    EXPECT_EQ(ProcessStatus(p), 0) << command;
  }
}

TEST_F(ProcessTest, ExitStatusOfAProgramThatCannotRunIs255) {
  Ref<TProcess> p = CreateProcess("no-such-program-for-korvane");
  ASSERT_TRUE(p);
  int status = 0;
  ASSERT_EQ(waitpid(p->handle, &status, 0), p->handle);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  p->handle = 0;
}

TEST_F(ProcessTest, TerminateEndsARunningChild) {
  Ref<TProcess> p = CreateProcess("sleep 30");
  ASSERT_TRUE(p);
  const int pid = p->handle;
  EXPECT_EQ(ProcessStatus(p), 1);
  EXPECT_EQ(TerminateProcess(p), 0);
  EXPECT_EQ(p->handle, 0);
  EXPECT_FALSE(Exists(pid));
  EXPECT_EQ(ProcessStatus(p), 0);
}

TEST_F(ProcessTest, TerminateOnAProcessAlreadyGoneDoesNothing) {
  // Ended and reaped by ProcessStatus.
  Ref<TProcess> reaped = CreateProcess("true");
  ASSERT_TRUE(reaped);
  ASSERT_TRUE(WaitForEnd(*reaped));
  EXPECT_EQ(TerminateProcess(reaped), 0);
  EXPECT_EQ(reaped->handle, 0);

  // Ended but not yet reaped.
  Ref<TProcess> ended = CreateProcess("true");
  ASSERT_TRUE(ended);
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, id_t(ended->handle), &info, WEXITED | WNOWAIT), 0);
  EXPECT_EQ(TerminateProcess(ended), 0);
  EXPECT_EQ(ended->handle, 0);

  EXPECT_EQ(TerminateProcess(nullptr), 0);
  EXPECT_EQ(ProcessStatus(nullptr), 0);
}

TEST_F(ProcessTest, ChildIgnoringSigtermIsKilledAfterTheGraceTime) {
  Ref<TProcess> p = CreateProcess("sh -c \"trap '' TERM; echo ready; exec sleep 60\"");
  ASSERT_TRUE(p);
  ASSERT_EQ(WaitForLine(*p->pipe), "ready");
  const int pid = p->handle;
  EXPECT_EQ(TerminateProcess(p), 0);
  EXPECT_EQ(p->handle, 0);
  EXPECT_FALSE(Exists(pid));
}

// The signal goes to the child's whole group: a grandchild ends too. The test
// adopts orphans so that it can see the grandchild end.
TEST_F(ProcessTest, TerminateReachesTheWholeGroup) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  Ref<TProcess> p = CreateProcess("sh -c \"sleep 60 & echo $!; wait\"");
  ASSERT_TRUE(p);
  const int grandchild = std::stoi(WaitForLine(*p->pipe));
  EXPECT_EQ(TerminateProcess(p), 0);
  int status = 0;
  EXPECT_EQ(waitpid(grandchild, &status, 0), grandchild);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST_F(ProcessTest, StartingAProcessDropsTheFinishedOnes) {
  Ref<TProcess> done = CreateProcess("true");
  ASSERT_TRUE(done);
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, id_t(done->handle), &info, WEXITED | WNOWAIT), 0);
  Ref<TProcess> running = CreateProcess("sleep 30");
  ASSERT_TRUE(running);
  auto& list = ProcessList();
  EXPECT_EQ(std::count(list.begin(), list.end(), done), 0);
  EXPECT_EQ(std::count(list.begin(), list.end(), running), 1);
  EXPECT_EQ(done->handle, 0);
}

TEST_F(ProcessTest, CloseForgetsTheStreamsAndLeavesTheChildRunning) {
  Ref<TProcess> p = CreateProcess("sleep 30");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Close(), 0);
  EXPECT_FALSE(p->pipe);
  EXPECT_FALSE(p->err);
  EXPECT_EQ(p->Status(), 1);
}

// The program ignores SIGPIPE for itself; the programs it starts do not.
TEST_F(ProcessTest, ChildStartsWithSigpipeAtItsDefault) {
  Ref<TProcess> p = CreateProcess("grep SigIgn /proc/self/status");
  ASSERT_TRUE(p);
  const std::string line = WaitForLine(*p->pipe);
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u);
}

// With the program's own standard input closed, pipes land on descriptor 0.
TEST_F(ProcessTest, WorksWhenStandardInputIsClosed) {
  const int saved = dup(0);
  ASSERT_GE(saved, 0);
  close(0);
  Ref<TProcess> p = CreateProcess("cat");
  ASSERT_EQ(dup2(saved, 0), 0);
  close(saved);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->pipe->WriteLine("through"), 1);
  EXPECT_EQ(WaitForLine(*p->pipe), "through");
}

TEST_F(ProcessTest, RunningChildrenEndWithTheProgram) {
  for (const char* script : {"echo ready; exec sleep 60", "trap '' TERM; echo ready; exec sleep 60"}) {
    // Orphans left by the helper come to this process, so a child the helper
    // failed to end would show up here as still running.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    Ref<TProcess> helper = CreateProcess(std::string(PROCESS_EXIT_HELPER) + " \"" + script + "\"");
    ASSERT_TRUE(helper);
    const std::string line = WaitForLine(*helper->pipe);
    ASSERT_FALSE(line.empty()) << script;
    const int child = std::stoi(line);
    ASSERT_TRUE(WaitForEnd(*helper)) << script;
    int status = 0;
    const pid_t r = waitpid(child, &status, WNOHANG);
    EXPECT_EQ(r, -1) << script << ": the child outlived the program";
    if (r == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    EXPECT_FALSE(Exists(child)) << script;
    prctl(PR_SET_CHILD_SUBREAPER, 0);
  }
}

}  // namespace
