#pragma once
// One heap instance per class behind one global pointer.
//
// Create() reports an assertion when the instance already exists and still
// makes a new one, which the pointer then names. Destroy() without an
// instance reports one too. The destructor reports an assertion when the
// pointer is already empty, then clears it. Loading is never
// done here: systems load in their initialisation step.

void ReportSingletonAssert(const char* file, int line);

template <class T>
class Singleton
{
public:
    static T* Get() { return s_instance; }

    static T* Create()
    {
        if (s_instance)
            ReportSingletonAssert(__FILE__, __LINE__);
        s_instance = new T();
        return s_instance;
    }

    // Deletes the instance; without one an assertion is reported and nothing
    // else happens.
    static void Destroy()
    {
        T* instance = s_instance;
        if (!instance)
            ReportSingletonAssert(__FILE__, __LINE__);
        delete instance;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton()
    {
        if (!s_instance)
            ReportSingletonAssert(__FILE__, __LINE__);
        s_instance = nullptr;
    }

private:
    static inline T* s_instance = nullptr;
};
