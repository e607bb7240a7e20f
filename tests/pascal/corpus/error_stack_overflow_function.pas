program ErrorStackOverflowFunction;
{ A function that calls itself in an expression and never stops. }
function Sum(n: integer): integer;
begin
  Sum := n + Sum(n - 1);
end;

begin
  writeln('summing');
  writeln(Sum(10));
end.
