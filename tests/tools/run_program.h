#pragma once

// Runs a built program as a process in a given folder and collects what it did.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

struct ProgramRun
{
    int status = -1;  // exit status; -1 when the program did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

namespace run_program_detail {

inline std::string drain(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    close(fd);
    return text;
}

}  // namespace run_program_detail

// Runs program with args (argv[1] onwards) in folder, with input on its standard input through a pipe when
// given (else the test's own). The error output is small, so reading it after the output cannot block. A
// program still running after a minute is ended with SIGALRM, so that one waiting for ever fails its test.
inline ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                              const std::filesystem::path& folder, const std::string* input = nullptr)
{
    int out_pipe[2];
    int err_pipe[2];
    int in_pipe[2] = {-1, -1};
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0 || (input && pipe(in_pipe) != 0)) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        close(out_pipe[0]);
        close(out_pipe[1]);
        close(err_pipe[0]);
        close(err_pipe[1]);
        if (input) {
            dup2(in_pipe[0], 0);
            close(in_pipe[0]);
            close(in_pipe[1]);
        }
        alarm(60);
        if (chdir(folder.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    std::thread feeder;
    if (input) {
        // A program that stops reading early must not end the test with SIGPIPE.
        signal(SIGPIPE, SIG_IGN);
        close(in_pipe[0]);
        feeder = std::thread([&] {
            for (std::size_t done = 0; done < input->size();) {
                const ssize_t n = write(in_pipe[1], input->data() + done, input->size() - done);
                if (n <= 0) break;
                done += std::size_t(n);
            }
            close(in_pipe[1]);
        });
    }
    ProgramRun run;
    run.out = run_program_detail::drain(out_pipe[0]);
    run.err = run_program_detail::drain(err_pipe[0]);
    if (feeder.joinable()) feeder.join();
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
