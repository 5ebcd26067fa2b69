#pragma once
class CustomScript;
class Mobile;

// Makes the scripted behaviour of a custom script kind for an object.
namespace CustomScriptDirectory
{
// A new script for kinds 1 to 20, owned by the caller; null for other kinds.
CustomScript* CreateCustomScript(Mobile* owner, int kind);
}
