#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <iostream>
#include <memory>

namespace quorlin::test
{
/** A check's failures, each printed as it happens. */
class FailureCount
{
public:
    void fail (const juce::String& what)
    {
        std::cout << "FAIL: " << what << std::endl;
        ++failures;
    }

    void expect (bool condition, const juce::String& what)
    {
        if (! condition)
            fail (what);
    }

    int failureCount() const { return failures; }

private:
    int failures = 0;
};

/** What a check program is called, the arguments it takes, and how its check is made from
        them; the check calls the function it is given with its failure count when done. */
template <typename Check>
struct CheckProgram
{
    juce::String name;
    int argumentCount = 0;
    juce::String usage;
    std::function<std::unique_ptr<Check> (const juce::StringArray&, std::function<void (int)>)> makeCheck;
};

/** A check run as an application like the standalone one, so the window system is set up the same way. */
template <typename Check>
class CheckApplication : public juce::JUCEApplicationBase
{
public:
    explicit CheckApplication (const CheckProgram<Check>& programIn) : program (programIn) {}

    const juce::String getApplicationName() override { return program.name; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}
    void suspended() override {}
    void resumed() override {}
    void systemRequestedQuit() override { quit(); }
    void unhandledException (const std::exception*, const juce::String&, int) override {}

    void initialise (const juce::String&) override
    {
        const auto args = getCommandLineParameterArray();

        if (args.size() != program.argumentCount)
        {
            std::cerr << "usage: " << program.name << " " << program.usage << std::endl;
            setApplicationReturnValue (2);
            quit();
            return;
        }

        check = program.makeCheck (args, [this] (int failures)
                                   {
                std::cout << (failures == 0 ? "PASS" : "FAILED") << std::endl;
                setApplicationReturnValue (failures == 0 ? 0 : 1);
                quit(); });
    }

    void shutdown() override { check.reset(); }

private:
    const CheckProgram<Check>& program;
    std::unique_ptr<Check> check;
};

/** The program's main: runs the check's application and returns its exit code. */
template <typename Check>
int runCheckProgram (int argc, char* argv[], CheckProgram<Check> program)
{
    // The framework makes the application through a plain function pointer.
    static CheckProgram<Check> running;
    running = std::move (program);
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    { return new CheckApplication<Check> (running); };
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
} // namespace quorlin::test
