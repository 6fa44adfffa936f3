#pragma once

namespace webview
{

/** While it lives, the X errors naming that plug are ignored in the whole process. The
    helper may die at any moment, and the framework's own handling of its plug (reading its
    properties and attributes, sizing it, giving it focus) then fails on a window that has
    gone. Inside a plug-in the framework leaves X errors to the host, and a host without a
    handler of its own ends on the first one. Every other error goes on to the handler that
    was there before ours. Made and ended on the message thread. */
class PlugErrorCover
{
public:
    explicit PlugErrorCover (unsigned long plugId);
    ~PlugErrorCover();

    PlugErrorCover (const PlugErrorCover&) = delete;
    PlugErrorCover& operator= (const PlugErrorCover&) = delete;

private:
    const unsigned long plugId;
    const bool covered;
};

} // namespace webview
