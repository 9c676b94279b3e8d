# The .NET methods the two scripts of assets/ invoke, by type, with the overloads that .NET
# Framework 4.8 (the runtime of Windows PowerShell 5.1) has, written as PowerShell shows an
# overload (the MethodInvocation trace, or a method's OverloadDefinitions), as the .NET Framework
# reference documentation lists them. Newer .NET has more (String.Contains(string,
# StringComparison), String.Split(string), String.Trim(char), Math.Clamp and others), and
# PowerShell 7 picks them when they fit best: Windows PowerShell would then find no overload, or
# another one. A script that calls anything else needs its entry here first, taken from that
# documentation. Constructors called with ::new() are written "Type new(...)".
@{
    'System.String' = @(
        'bool Contains(string value)'
        'bool EndsWith(string value)'
        'bool StartsWith(string value)'
        'bool StartsWith(string value, System.StringComparison comparisonType)'
        'int IndexOf(char value)'
        'int IndexOf(string value)'
        'int IndexOf(string value, System.StringComparison comparisonType)'
        'int IndexOfAny(char[] anyOf)'
        'static bool Equals(string a, string b, System.StringComparison comparisonType)'
        'static bool IsNullOrEmpty(string value)'
        'static bool IsNullOrWhiteSpace(string value)'
        'static string Join(string separator, Params string[] value)'
        'string Replace(string oldValue, string newValue)'
        'string Substring(int startIndex)'
        'string Substring(int startIndex, int length)'
        'string ToLower()'
        'string ToLowerInvariant()'
        'string ToUpperInvariant()'
        'string Trim()'
        'string Trim(Params char[] trimChars)'
        'string[] Split(Params char[] separator)'
        'string[] Split(char[] separator, int count)'
        'string[] Split(char[] separator, System.StringSplitOptions options)'
        'string[] Split(string[] separator, System.StringSplitOptions options)'
    )
    'System.DateTime' = @(
        'datetime AddDays(double value)'
        'string ToString(string format, System.IFormatProvider provider)'
    )
    'System.Math' = @(
        'static double Round(double value, System.MidpointRounding mode)'
        'static double Round(double value, int digits, System.MidpointRounding mode)'
        'static int Max(int val1, int val2)'
        'static int Min(int val1, int val2)'
    )
    'System.BitConverter' = @(
        'static byte[] GetBytes(int value)'
        'static byte[] GetBytes(long value)'
        'static uint ToUInt32(byte[] value, int startIndex)'
        'static ulong ToUInt64(byte[] value, int startIndex)'
    )
    'System.Text.RegularExpressions.Regex' = @(
        'static System.Text.RegularExpressions.Match Match(string input, string pattern)'
    )
    # List[object] and List[string].
    'System.Collections.Generic.List`1' = @(
        'void Add(System.Object item)'
        'void Add(string item)'
    )
    # [Console]::Out.
    'System.IO.TextWriter' = @(
        'void WriteLine(string value)'
    )
}
