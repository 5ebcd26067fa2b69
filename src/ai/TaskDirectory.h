#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// One instance of every task kind.
class TaskDirectory : public XML, public Singleton<TaskDirectory>
{
public:
    TaskDirectory();
    ~TaskDirectory() override;

    void Init();
};
