// Counts heap allocations, split into those OpenSceneGraph makes (operator new called from
// one of its libraries, such as the event objects its queue creates) and all others (ours,
// and SDL's queue, whose allocations go through SDL's memory functions).
#pragma once

struct AllocationCount {
    long ours = 0;
    long osg = 0;
};

// Installs the counting hooks; call before anything uses SDL.
bool InstallAllocationCounter();

// Allocations made while `action` runs.
template <typename Action>
AllocationCount CountAllocations(Action action);

void StartCountingAllocations();
AllocationCount StopCountingAllocations();

template <typename Action>
AllocationCount CountAllocations(Action action)
{
    StartCountingAllocations();
    action();
    return StopCountingAllocations();
}
