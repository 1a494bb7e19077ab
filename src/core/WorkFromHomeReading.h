#pragma once

// The work-from-home detection as the model reads it when a timer starts.
class WorkFromHomeReading
{
public:
    virtual ~WorkFromHomeReading() = default;
    virtual bool isWorkingFromHome() const = 0;

protected:
    WorkFromHomeReading() = default;
    WorkFromHomeReading(const WorkFromHomeReading &) = default;
    WorkFromHomeReading &operator=(const WorkFromHomeReading &) = default;
};
